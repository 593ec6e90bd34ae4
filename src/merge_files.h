// The files of a merge: the second font, opened under its lock, the work
// file beside it, and the replace of the one by the other, with nothing lost
// whatever else runs at the same time: runs that merge into the same font or
// write their work file in the same folder wait their turn, the merged bytes
// only go into files this run created, and the second font names either the
// old font or the whole merged one at every moment. The platform layer
// (platform/files.h, platform/replace.h) makes the locks, the files and the
// replace; this module holds what the run keeps of them and says what the
// merge tells while it waits.
#ifndef VINDREL_MERGE_FILES_H_
#define VINDREL_MERGE_FILES_H_

#include <cstdio>
#include <string>

// Version keywords of this header.
inline constexpr char MERGE_FILES_H_HEADER_KEYWORD[] = "$Header: src/merge_files.h 1.1 $";
inline constexpr char MERGE_FILES_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The operations here follow the error convention of platform/files.h:
// false (or nullptr) and one line in `error`, the step that failed and the
// system's reason; the merge reports a failure by its own FontError.

/// Opens the second font for reading and takes its lock, waiting while
/// another run merges into the same file; a font replaced during the wait is
/// read as that run left it. After LOCK_NOTE_SECONDS of waiting it writes
/// "vindrel: waiting for another run to finish with PATH" to standard error
/// (the one line of the merge there, which its reports leave alone), and at
/// LOCK_BOUND_SECONDS it gives up. Through a symbolic link, the file it
/// names is the one read and later replaced; a link that the system's rule
/// for shared folders would not follow is refused (see resolve_output()).
/// The stream's buffer is of HEADER_STREAM_BUFFER_SIZE bytes, since the
/// merge reads the glyphs past it. Returns nullptr when the font cannot be
/// opened, with "cannot open: ..." in `error` (LOCK_GIVEN_UP or
/// FOREIGN_LINK among the reasons).
std::FILE* open_second_font(const char* path, std::string& error);

/// Takes the lock of the folder of `path` (a lock file beside `path` where
/// the folder cannot be read; see lock_folder_of()), waiting while another
/// run writes its work file there (telling so and giving up as
/// open_second_font() does, the note naming `path`; the reason is then
/// LOCK_GIVEN_UP), and creates the work file afresh,
/// readable by its owner only; a lock that cannot be taken is a refusal. A
/// leftover of an earlier run (a regular file of this user with one link)
/// is removed first; either font, a link of either kind, another user's
/// file, a folder or a special file at `path` is refused. Returns nullptr
/// on refusal or failure, having written nothing, with the reason in
/// `error`.
std::FILE* open_work_file(const char* path, std::FILE* font1, std::FILE* font2,
                          std::string& error);

/// Gives the work file the owner, group (where allowed) and permission bits
/// of the second font and puts all its data on the disk. Returns false on
/// failure, with "cannot give it its permissions: ..." or "cannot sync:
/// ..." in `error`.
bool finish_work_file(std::FILE* work, std::FILE* font2, std::string& error);

/// Puts the closed work file `work` in the place of the second font that
/// open_second_font() opened, as replace_font() does; a copy across file
/// systems is made under the stem "~vindrel".
bool replace_second_font(const char* work, std::string& error);

/// Releases the locks of the second font and of the work file's folder.
void release_locks();

#endif  // VINDREL_MERGE_FILES_H_

// Putting the merged font in the place of the second font, with nothing lost
// whatever else runs at the same time: runs that merge into the same font or
// write their work file in the same folder wait their turn, the merged bytes
// only go into files this run created, and the second font names either the
// old font or the whole merged one at every moment.
#ifndef VINDREL_PLATFORM_REPLACE_H_
#define VINDREL_PLATFORM_REPLACE_H_

#include <cstdio>
#include <functional>
#include <string>

// Version keywords of this header.
inline constexpr char REPLACE_H_HEADER_KEYWORD[] = "$Header: src/platform/replace.h 1.1 $";
inline constexpr char REPLACE_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The operations here follow the error convention of platform/files.h:
// false (or nullptr) and one line in `error`, the step that failed and the
// system's reason.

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
/// open_second_font() opened; see replace_font().
bool replace_second_font(const char* work, std::string& error);

/// Puts the file `work` in the place of `target` in one step and syncs the
/// folder of `target`. Where the two lie on different file systems the work
/// file is copied in its place by replace_with_new_file() (stem "~vindrel",
/// the owner and permissions of the work file), and removed once the copy
/// has taken the place. Returns false, leaving `target` and `work` as they
/// were, when the replace fails ("cannot rename: ...", "cannot open it for
/// the copy: ..." or a reason of replace_with_new_file()); also when the
/// folder cannot be synced after the rename ("written, but its folder
/// cannot be synced: ...").
bool replace_font(const char* work, const char* target, std::string& error);

/// Puts a file that `write` writes in the place of `target` in one step.
/// Creates a new file beside `target` under a short name of this run's own,
/// `<folder of target><stem>.<pid>-<random_tag()>.$t$` (another random part
/// when that name is taken, up to 16 times), which no other user can take in
/// advance, whatever the length of the name of `target`, which
/// a signal that ends the process removes until the end of the replace (see
/// create_removed_on_signal()); calls `write` with it (false: the writing
/// failed; a std::bad_alloc it throws is "out of memory"); gives it the
/// owner, group, permission bits and attributes of the file at `like` as
/// copy_owner_and_mode() does (with `like` empty, or no file there, those a
/// new file gets here), that file open only meanwhile; puts its data on the
/// disk, closes it, renames it over `target` and syncs the
/// folder of `target`. Returns true when all of it is done. On a failure
/// before the rename, removes the new file, leaves `target` as it was,
/// returns false and fills in `error` with the step that failed and the
/// system's reason: "cannot create a file beside it: ...", "write error:
/// ...", "cannot give it its permissions: ...", "cannot sync: ...",
/// "cannot close: ..." or "cannot rename: ...". When only the folder sync
/// after the rename fails, the file is in place and the result is false
/// with "written, but its folder cannot be synced: ...".
bool replace_with_new_file(const std::string& target, const char* stem, const std::string& like,
                           const std::function<bool(std::FILE*)>& write, std::string& error);

/// A new file of replace_pair_with_new_files(): the name the user gave it,
/// which a failure's reason names; the file whose place it takes, its links
/// resolved; the file whose owner, group, permissions and attributes it
/// gets, open only meanwhile ("": those of a new file); and what writes it
/// (false: the writing failed).
struct NewFile {
  std::string name;
  std::string target;
  std::string like;
  std::function<bool(std::FILE*)> write;
};

/// Puts the files that `first.write` and `second.write` write in the places
/// of their targets so that the two names hold the old pair or the new one.
/// Each new file is written beside its target as replace_with_new_file()
/// writes it (stem `stem`), the first, then the second, then a copy of the
/// old first file, when there is one, the same way; only when all three are
/// complete, with the signals that remove them held back, is the first
/// renamed over its target, then the second; then the copy is removed and
/// the folders of both targets synced. When the second rename fails, the
/// copy is renamed back over the first target (or the new first file is
/// removed, when there was no old one). The copy makes the first file the
/// one to give the smaller of the two. Returns true when all of it is done.
/// On failure returns false; the new files and the copy are removed and
/// both targets are as they were, but when the old first file cannot be put
/// back (the copy is then left where it was written) or only a folder sync
/// fails. `error` is then one line: the name of the file the failure is of,
/// ": ", the reason, and, when that file is the second, what the first is:
/// "NAME2: REASON; NAME1 is left as it was", "...; NAME1 is the new one and
/// cannot be removed: ..." or "...; NAME1 is the new one, and its old file,
/// kept as COPY, cannot be put back: ..." (nothing more when both are in
/// place and only a folder sync failed). The reasons are
/// replace_with_new_file()'s ("out of memory" for a std::bad_alloc from a
/// writer, "written, but its folder cannot be synced: ..."), and "cannot
/// keep a copy of it: ..." for the copy; a first target that holds
/// anything but a readable regular file is refused so before anything is
/// written.
bool replace_pair_with_new_files(const NewFile& first, const NewFile& second, const char* stem,
                                 std::string& error);

/// Releases the locks of the second font and of the work file's folder.
void release_locks();

#endif  // VINDREL_PLATFORM_REPLACE_H_

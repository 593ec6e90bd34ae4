// Putting a new file in the place of an old one, with nothing lost whatever
// else runs at the same time: the new bytes only go into files this run
// created, and the old file's name gives either the old file or the whole
// new one at every moment. The merge's second font and work file
// (src/merge_files.h) and every output of the converter take their places
// so.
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

/// Puts the file `work` in the place of `target` in one step and syncs the
/// folder of `target`. Where the two lie on different file systems the work
/// file is copied in its place by replace_with_new_file() (stem `stem`, the
/// owner and permissions of the work file), and removed once the copy has
/// taken the place. Returns false, leaving `target` and `work` as they
/// were, when the replace fails ("cannot rename: ...", "cannot open it for
/// the copy: ..." or a reason of replace_with_new_file()); also when the
/// folder cannot be synced after the rename ("written, but its folder
/// cannot be synced: ...").
bool replace_font(const char* work, const char* target, const char* stem, std::string& error);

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

#endif  // VINDREL_PLATFORM_REPLACE_H_

// The few file operations that differ between systems: creating the work
// file safely, making data durable, permissions, file identity and the
// replacing rename.
#ifndef VINDREL_PLATFORM_H_
#define VINDREL_PLATFORM_H_

#include <cstdio>
#include <string>

/// Opens the font file `path` for reading in untranslated mode. Refuses
/// anything but a regular file (a folder, a FIFO, a device), without waiting
/// on it. Returns nullptr on refusal or failure.
std::FILE* open_font(const char* path);

/// Opens `path` for writing in untranslated mode, creating it or emptying an
/// existing regular file. Never follows a symbolic link at `path`, never
/// waits on a special file, and refuses anything but a regular file, as well
/// as the very file open as `font1` or `font2` (by identity, not by name).
/// Returns nullptr on refusal or failure, having written nothing.
std::FILE* open_work_file(const char* path, std::FILE* font1, std::FILE* font2);

/// Creates `path` as a new file for writing in untranslated mode; fails when
/// anything, a link included, already stands at `path`.
std::FILE* create_new_file(const char* path);

/// Gives `file` the permission bits (read, write, execute) of `like`.
/// Returns false on failure.
bool copy_permissions(std::FILE* like, std::FILE* file);

/// Writes out the stream's buffered data and waits until the file's data is
/// on the disk. Returns false on failure.
bool sync_file(std::FILE* file);

enum class RenameResult { DONE, CROSS_DEVICE, FAILED };

/// Renames `from` to `to` in one step, replacing a file at `to`: `to` names
/// either its old file or the new one at every moment.
RenameResult rename_over(const char* from, const char* to);

/// A text that tells this process apart from others running at the same time.
std::string process_tag();

#endif  // VINDREL_PLATFORM_H_

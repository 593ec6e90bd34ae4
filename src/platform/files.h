// The few file operations that differ between systems: opening fonts, the
// locks that let runs wait their turn, what stands at a name, creating files
// safely, ownership, making data durable and the replacing rename. POSIX
// (and the browser's memory file system) in files_posix.cpp, Windows in
// files_windows.cpp; the stream buffers, the same everywhere, in
// streams.cpp.
//
// Errors, here and in every room below the merge (the replace, text and
// charsets, the viewer, the converter): an operation that can fail returns
// bool (or a handle, nullptr on failure) and fills in the `std::string&
// error` it is given with one line, the step that failed and the system's
// reason ("cannot rename: Is a directory"); the caller puts the name the
// user gave in front, and only a tool's driver reports. The file calls of
// this header are the system's own calls made alike on every system, and
// fail as those do: false or nullptr, the system's code kept for
// last_system_error(). The merge keeps its FontError and its numbered
// reports, and maps a failure of these to one of them.
#ifndef VINDREL_PLATFORM_FILES_H_
#define VINDREL_PLATFORM_FILES_H_

#include <cstdint>
#include <cstdio>
#include <string>

// Version keywords of this header.
inline constexpr char FILES_H_HEADER_KEYWORD[] = "$Header: src/platform/files.h 1.1 $";
inline constexpr char FILES_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// Bytes of the buffer each stream opened here gets: large enough that the
/// glyph walk and the copies make few system calls.
constexpr std::size_t STREAM_BUFFER_SIZE = 1 << 16;
/// How many such buffers there are; a stream opened while all are lent
/// keeps the C library's own, smaller buffer.
constexpr int STREAM_BUFFER_COUNT = 4;
/// Bytes of a stream's buffer for a font whose header and table are all
/// that is read through it (at most 1038 bytes), its glyphs being read past
/// it (read_at()): a page, so that the first read fills no more.
constexpr std::size_t HEADER_STREAM_BUFFER_SIZE = 4096;

/// Opens the font file `path` for reading in untranslated mode, with a
/// buffer of its own of `buffer_size` bytes (see buffer_stream()). Refuses
/// anything but a regular file (a folder, a FIFO, a device), without
/// waiting on it. Returns nullptr on refusal or failure.
std::FILE* open_font(const char* path, std::size_t buffer_size = STREAM_BUFFER_SIZE);

/// Gives a stream at the start of its file a buffer of `size` bytes, at
/// most STREAM_BUFFER_SIZE, that no other stream uses, lent until
/// close_file(); when every buffer is lent, the stream keeps the C
/// library's buffering. The seek to
/// the start, where the stream already is, tells the C library the file
/// offset, so that the position checks of get_font_glyph need no system
/// call; it is only a hint. The functions here that open a stream call it.
void buffer_stream(std::FILE* file, std::size_t size = STREAM_BUFFER_SIZE);

/// Closes `file`, an open stream, with fclose() and gives back the buffer
/// buffer_stream() lent it, if any. Every stream opened by the functions
/// here and in replace.h is closed with it. Returns fclose's result.
int close_file(std::FILE* file);

/// A lock held by this process until release_lock(); NO_LOCK when none is
/// held.
using Lock = std::intptr_t;
constexpr Lock NO_LOCK = -1;

/// How long a run waits for a lock that another run holds before it says
/// so on standard error, and before it gives up: anyone who may read a
/// font or a folder can hold its lock, so no wait is endless.
constexpr int LOCK_NOTE_SECONDS = 1;
constexpr int LOCK_BOUND_SECONDS = 60;

/// The reason a lock given up at LOCK_BOUND_SECONDS is told by.
inline constexpr char LOCK_GIVEN_UP[] = "another run has held its lock for 60 s: given up";

/// Opens the font `path` as open_font() does and takes its exclusive lock,
/// waiting while another run holds it: after LOCK_NOTE_SECONDS it writes
/// `note` (unless empty) to standard error as one line, once; at
/// LOCK_BOUND_SECONDS it gives up, closes the font and returns nullptr with
/// `given_up` set. When the name has come to name another file during the
/// wait (a run replaced the font), that file is opened and locked instead,
/// so the font is read as the last run left it. Sets `lock` (NO_LOCK where
/// the file system has no locks). Returns nullptr when the font cannot be
/// opened, `given_up` false. The stream's buffer is of `buffer_size` bytes.
std::FILE* open_locked_font(const char* path, Lock& lock, const std::string& note,
                            bool& given_up, std::size_t buffer_size = STREAM_BUFFER_SIZE);

/// Takes the exclusive lock of the folder that holds `path`, waiting while
/// another run holds it as open_locked_font() waits (`note`, and false with
/// `given_up` set at the bound), and sets `lock` (NO_LOCK where the file
/// system has no locks: the run goes on as runs did before there were
/// locks). Where the folder cannot be opened (one its user may write but not
/// read), the lock is a lock file `<path>.lock` beside `path` instead, made
/// as this user's own and removed when released (at most two such at once).
/// Returns false, with no lock, when neither can be taken (a lock file of
/// another user, or a link, at that name).
bool lock_folder_of(const char* path, Lock& lock, const std::string& note, bool& given_up);

/// Releases the lock (a lock file is removed first) and sets it to NO_LOCK.
void release_lock(Lock& lock);

/// What stands at a name, seen without following a link.
enum class NameKind { NOTHING, LEFTOVER, FONT, OTHER };

/// NOTHING; LEFTOVER for a regular file of the running user with one link
/// that is neither `font1` nor `font2`; FONT when it is one of them (by
/// identity, not by name); OTHER for anything else: a link of either kind,
/// another user's file, a folder or a special file.
NameKind look_at_name(const char* path, std::FILE* font1, std::FILE* font2);

/// Removes the leftover at `path`, whatever its mode. Returns false on
/// failure.
bool remove_leftover(const char* path);

/// Creates `path` as a new file for writing in untranslated mode, readable
/// and writable by its owner only; fails when anything, a link included,
/// already stands at `path`.
std::FILE* create_new_file(const char* path);

/// True when the create_new_file() (or create_removed_on_signal()) that
/// just failed failed because something stood at the name already; to be
/// asked as last_system_error() is, right after the call.
bool name_was_taken();

/// Gives `file` the owner and group of `like` where the system allows it
/// (the group alone when only that is allowed), then its permission bits
/// and, on POSIX, its access ACL and user.* extended attributes (those the
/// file system of `file` does not keep are passed over); with like ==
/// nullptr, the permission bits a newly created file gets here (on POSIX
/// 0666 less the umask). Returns false when the permission bits or the
/// attributes cannot be set.
bool copy_owner_and_mode(std::FILE* like, std::FILE* file);

/// Writes out the stream's buffered data and waits until the file's data is
/// on the disk. Returns false on failure.
bool sync_file(std::FILE* file);

/// Waits until the names of the folder holding `path` are on the disk, so a
/// rename into it stays after a power cut. Returns false on failure; a
/// system or file system that keeps folders durable by itself succeeds.
bool sync_folder_of(const char* path);

enum class RenameResult { DONE, CROSS_DEVICE, FAILED };

/// Renames `from` to `to` in one step, replacing a file at `to`: `to` names
/// either its old file or the new one at every moment.
RenameResult rename_over(const char* from, const char* to);

/// Why a link is not followed: a link in a folder that everyone may write
/// and whose sticky bit is set (mode 1777, as /tmp is), owned neither by
/// the running user nor by the folder's owner, as the system's own rule
/// for such folders (Linux's fs.protected_symlinks) refuses it.
inline constexpr char FOREIGN_LINK[] =
    "a link of another user in a shared folder (mode 1777): refused, as the system refuses to "
    "follow it";

/// Sets `target` to what an output named `path` is to become: the file a
/// symbolic link at `path` finally names (also when that file does not
/// exist yet, so a dangling link's target is made), else `path` itself.
/// Each link of the chain is checked as the system checks a link it
/// follows in a shared folder (see FOREIGN_LINK). Returns false and fills
/// in `error` when it is anything but a regular file or a name that does
/// not exist yet (a device, a FIFO, a folder), when a link of the chain is
/// refused so (FOREIGN_LINK), or when the links cannot be followed.
bool resolve_output(const char* path, std::string& target, std::string& error);

/// True when guard_process_output() found standard output closed (and put
/// the null device in its place).
bool standard_output_was_closed();

/// The folder part of `path`, with its separator ("" for a bare name).
std::string folder_of(const std::string& path);

/// A text that tells this process apart from others running at the same time.
std::string process_tag();

/// Eight letters and digits from the system's random source (getentropy(),
/// else /dev/urandom; rand_s() on Windows), new at each call, which no other
/// user can tell in advance.
std::string random_tag();

/// How many files create_removed_on_signal() keeps for a signal to remove
/// at once: the two new files of a pair and the copy of the old first one.
constexpr int SIGNAL_REMOVED_FILES = 3;

/// create_new_file(), and until disarm_signal_removal() a signal that ends
/// the process and can be caught (on POSIX HUP, INT, QUIT, TERM, ALRM, USR1
/// and USR2; on Windows INT and TERM) removes the new file, with the others
/// created so since the last disarm_signal_removal(), before the process
/// ends as the signal would end it. A signal that cannot be caught (KILL)
/// leaves them; their names tell the process that made them. Past
/// SIGNAL_REMOVED_FILES such files it creates nothing and fails (too many
/// open files).
std::FILE* create_removed_on_signal(const char* path);
/// Ends the removal on a signal of every file create_removed_on_signal()
/// created.
void disarm_signal_removal();

/// Holds back the signals of create_removed_on_signal() until
/// resume_ending_signals(), so that the steps between run to their end
/// before such a signal ends the process: on POSIX. On Windows, where the
/// C library runs a console's interrupt on a thread of its own, it does
/// nothing.
void hold_ending_signals();
/// Lets the signals hold_ending_signals() held back through, those that
/// came in the meantime at once.
void resume_ending_signals();

/// The system's text for the last failed call, as its error code tells it:
/// strerror(errno) on POSIX, FormatMessage() of GetLastError() on Windows
/// (without the final period and line end). To be asked right after the
/// call fails, before any other call. A function here that fails because a
/// call of the system failed keeps that call's code.
std::string last_system_error();

/// Keeps output that cannot be written from ending the process. On POSIX a
/// closed pipe gives a failed write rather than SIGPIPE, a file size limit a
/// failed write rather than SIGXFSZ, and a closed standard stream is
/// reopened on the null device, so no font is ever opened in its place. On
/// Windows it does nothing: the system has neither signal, a write to a
/// closed pipe already fails as a write, and a closed standard stream is
/// not reopened.
void guard_process_output();

/// Reads up to `size` bytes at `offset` of `file`'s file into `dst`, past the
/// stream's buffer: a positioned read (pread) on POSIX, where the stream is
/// left as it was; a seek and a read of the stream on Windows, where its
/// position moves. Returns the count read: short only at the file's end or
/// on a failure.
std::size_t read_at(std::FILE* file, std::uint64_t offset, unsigned char* dst,
                    std::size_t size);

/// Writes the `size` bytes of `src` at `offset` of `file`'s file, past the
/// stream's buffer: a positioned write (pwrite) on POSIX, which neither
/// writes out what the stream holds nor moves it, so that the stream must
/// be sought (fseek) before it writes again; a seek and a write of the
/// stream on Windows. Returns whether all were written.
bool write_at(std::FILE* file, std::uint64_t offset, const unsigned char* src,
              std::size_t size);

/// Cuts `file`'s file to its first `size` bytes, past the stream's buffer,
/// which must hold nothing to write beyond them (ftruncate on POSIX,
/// _chsize_s on Windows). Returns whether it did.
bool truncate_file(std::FILE* file, std::uint64_t size);

/// Whether `file` is a terminal (a console on Windows), which shows what is
/// written to it as it comes.
bool is_terminal(std::FILE* file);

/// Puts `file` in untranslated mode, so that "\n" is written as one byte:
/// on Windows, where standard streams start in text mode; nothing on POSIX.
void set_binary_mode(std::FILE* file);

#endif  // VINDREL_PLATFORM_FILES_H_

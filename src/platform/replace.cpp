// The replace: the same-device rename or cross-device copy of a file into
// the place of another; the new file beside a target, which that copy and
// every output of the converter take the target's place by; and the pair of
// new files that take the places of two.
#include "platform/replace.h"

#include <cstdio>
#include <functional>
#include <new>
#include <string>

#include "platform/files.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/platform/replace.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// How many names create_file_beside() tries before it gives up.
constexpr int NAME_ATTEMPTS = 16;

// Creates a new file beside `to` under a short name of this run's own, as
// replace_with_new_file() tells, with a stream buffer of its own; it is
// removed should a signal end the run until disarm_signal_removal(). Sets
// `path`. A name taken already (another user may have made it) gives way
// to another; any other failure ends the attempts. Returns nullptr on
// failure, with the system's reason kept.
std::FILE* create_file_beside(const std::string& to, const char* stem, std::string& path) {
  for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
    path = folder_of(to);
    path += stem;
    path += '.';
    path += process_tag();
    path += '-';
    path += random_tag();
    path += ".$t$";
    std::FILE* file = create_removed_on_signal(path.c_str());
    if (file != nullptr) {
      buffer_stream(file);
      return file;
    }
    if (!name_was_taken()) break;
  }
  return nullptr;
}

enum class Outcome { FAILED, IN_PLACE_UNSYNCED, DONE };

// Gives `file` the owner, group, permissions and attributes of the file at
// `like`, or the permissions a new file gets where there is none. The file
// at `like` is open only meanwhile: Windows renames nothing over an open
// file.
bool copy_attributes_of(const std::string& like, std::FILE* file) {
  std::FILE* from = like.empty() ? nullptr : open_font(like.c_str());
  bool ok = copy_owner_and_mode(from, file);
  if (from != nullptr) {
    int error = errno;
    close_file(from);
    errno = error;
  }
  return ok;
}

// Writes a new file beside `target` up to its rename: written through
// `write`, given the attributes of `like`, put on the disk and closed. Sets
// `path` to its name. On failure removes it, sets `path` to "" and returns
// false with the step and the system's reason in `error`.
bool stage_new_file(const std::string& target, const char* stem, const std::string& like,
                    const std::function<bool(std::FILE*)>& write, std::string& path,
                    std::string& error) {
  std::FILE* file = create_file_beside(target, stem, path);
  if (file == nullptr) {
    error = "cannot create a file beside it: " + last_system_error();
    path.clear();
    return false;
  }
  const char* failed = nullptr;
  std::string reason;
  bool written = false, no_memory = false;
  try {
    written = write(file);
  } catch (const std::bad_alloc&) {
    no_memory = true;
  }
  if (no_memory)
    failed = "out of memory";
  else if (!written || std::fflush(file) != 0)
    failed = "write error";
  else if (!copy_attributes_of(like, file))
    failed = "cannot give it its permissions";
  else if (!sync_file(file))
    failed = "cannot sync";
  if (failed != nullptr && !no_memory) reason = last_system_error();
  if (close_file(file) != 0 && failed == nullptr) {
    failed = "cannot close";
    reason = last_system_error();
  }
  if (failed == nullptr) return true;
  std::remove(path.c_str());
  path.clear();
  error = std::string(failed) + (reason.empty() ? "" : ": " + reason);
  return false;
}

// replace_with_new_file(), telling apart a failure before the rename, which
// leaves `target` as it was, from one of the folder sync after it.
Outcome put_new_file(const std::string& target, const char* stem, const std::string& like,
                     const std::function<bool(std::FILE*)>& write, std::string& error) {
  std::string path;
  if (!stage_new_file(target, stem, like, write, path, error)) {
    disarm_signal_removal();
    return Outcome::FAILED;
  }
  if (rename_over(path.c_str(), target.c_str()) != RenameResult::DONE) {
    error = "cannot rename: " + last_system_error();
    std::remove(path.c_str());
    disarm_signal_removal();
    return Outcome::FAILED;
  }
  disarm_signal_removal();
  if (!sync_folder_of(target.c_str())) {
    error = "written, but its folder cannot be synced: " + last_system_error();
    return Outcome::IN_PLACE_UNSYNCED;
  }
  return Outcome::DONE;
}

// Copies what is left of `in` to `out`. Returns false on a failed read or
// write.
bool copy_bytes(std::FILE* in, std::FILE* out) {
  static char buffer[STREAM_BUFFER_SIZE];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
    if (std::fwrite(buffer, 1, n, out) != n) return false;
  return !std::ferror(in);
}

// How replace_pair_with_new_files() failed, inside this file only.
struct PairOutcome {
  int which = 0;          // the file the failure is of: 0 the first, 1 the second
  std::string reason;     // the step that failed and the system's reason
  bool in_place = false;  // both new files are in place: only a folder sync failed
  bool mixed = false;     // the first target holds the new file, the second the old
  std::string put_back;   // then: why the old first file could not be put back
  std::string kept;       // and where it is kept ("" when there was none)
};

// The one line of `failure` that replace_pair_with_new_files() gives.
std::string pair_reason(const PairOutcome& failure, const NewFile& first, const NewFile& second) {
  std::string line = (failure.which == 0 ? first.name : second.name) + ": " + failure.reason;
  if (failure.mixed && failure.kept.empty())
    line += "; " + first.name + " is the new one and cannot be removed: " + failure.put_back;
  else if (failure.mixed)
    line += "; " + first.name + " is the new one, and its old file, kept as " + failure.kept +
            ", cannot be put back: " + failure.put_back;
  else if (failure.which == 1 && !failure.in_place)
    line += "; " + first.name + " is left as it was";
  return line;
}

}  // namespace

bool replace_pair_with_new_files(const NewFile& first, const NewFile& second, const char* stem,
                                 std::string& error) {
  PairOutcome failure;
  // The old first file, whose copy puts it back should the second rename
  // fail. What cannot be copied could not be put back: it is not replaced.
  std::FILE* old = open_font(first.target.c_str());
  if (old == nullptr && look_at_name(first.target.c_str(), nullptr, nullptr) != NameKind::NOTHING) {
    failure.reason = "cannot keep a copy of it: it is not a readable regular file";
    error = pair_reason(failure, first, second);
    return false;
  }
  std::string first_path, second_path, kept_path;
  bool staged = stage_new_file(first.target, stem, first.like, first.write, first_path,
                               failure.reason);
  if (staged) {
    failure.which = 1;
    staged = stage_new_file(second.target, stem, second.like, second.write, second_path,
                            failure.reason);
  }
  if (staged && old != nullptr) {
    failure.which = 0;
    staged = stage_new_file(
        first.target, stem, first.target, [old](std::FILE* out) { return copy_bytes(old, out); },
        kept_path, failure.reason);
    if (!staged) failure.reason = "cannot keep a copy of it: " + failure.reason;
  }
  // Closed before the renames: Windows renames nothing over an open file.
  if (old != nullptr) close_file(old);
  auto remove_staged = [&] {
    for (const std::string* path : {&first_path, &second_path, &kept_path})
      if (!path->empty()) std::remove(path->c_str());
  };
  if (!staged) {
    remove_staged();
    disarm_signal_removal();
    error = pair_reason(failure, first, second);
    return false;
  }

  // From the first rename to the last step no signal ends the run, which
  // would leave the new first file beside the old second one.
  hold_ending_signals();
  bool done = false;
  if (rename_over(first_path.c_str(), first.target.c_str()) != RenameResult::DONE) {
    failure.which = 0;
    failure.reason = "cannot rename: " + last_system_error();
    remove_staged();
  } else {
    first_path.clear();  // it is the first target now
    if (rename_over(second_path.c_str(), second.target.c_str()) != RenameResult::DONE) {
      failure.which = 1;
      failure.reason = "cannot rename: " + last_system_error();
      bool back = kept_path.empty()
                      ? std::remove(first.target.c_str()) == 0
                      : rename_over(kept_path.c_str(), first.target.c_str()) == RenameResult::DONE;
      if (!back) {
        failure.mixed = true;
        failure.put_back = last_system_error();
        failure.kept = kept_path;
      }
      kept_path.clear();  // back in its place, or left for the user
      remove_staged();
      static_cast<void>(sync_folder_of(first.target.c_str()));
    } else {
      second_path.clear();
      remove_staged();
      done = true;
    }
  }
  disarm_signal_removal();
  if (done && !sync_folder_of(first.target.c_str())) {
    failure.which = 0;
    failure.reason = "written, but its folder cannot be synced: " + last_system_error();
    failure.in_place = true;
    done = false;
  } else if (done && folder_of(second.target) != folder_of(first.target) &&
             !sync_folder_of(second.target.c_str())) {
    failure.which = 1;
    failure.reason = "written, but its folder cannot be synced: " + last_system_error();
    failure.in_place = true;
    done = false;
  }
  resume_ending_signals();
  if (!done) error = pair_reason(failure, first, second);
  return done;
}

bool replace_with_new_file(const std::string& target, const char* stem, const std::string& like,
                           const std::function<bool(std::FILE*)>& write, std::string& error) {
  return put_new_file(target, stem, like, write, error) == Outcome::DONE;
}

bool replace_font(const char* work, const char* to, const char* stem, std::string& error) {
  RenameResult renamed = rename_over(work, to);
  if (renamed == RenameResult::FAILED) {
    error = "cannot rename: " + last_system_error();
    return false;
  }
  if (renamed == RenameResult::CROSS_DEVICE) {
    std::FILE* in = open_font(work);
    if (in == nullptr) {
      error = "cannot open it for the copy: " + last_system_error();
      return false;
    }
    // The copy takes the attributes of the font it replaces, which lies on
    // its file system (the work file's may not hold them all).
    Outcome outcome = put_new_file(
        to, stem, to, [in](std::FILE* out) { return copy_bytes(in, out); }, error);
    close_file(in);
    if (outcome == Outcome::FAILED) return false;
    // The copy has taken the place, whether or not its folder was synced.
    std::remove(work);
    return outcome == Outcome::DONE;
  }
  if (!sync_folder_of(to)) {
    error = "written, but its folder cannot be synced: " + last_system_error();
    return false;
  }
  return true;
}

// Writing the output, through the replace that the merge uses too.
#include "conv/output/output.h"

#include <utility>

#include "platform/files.h"
#include "platform/replace.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/conv/output/output.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// `write`, which then sets `bytes` to the size of the file it wrote.
std::function<bool(std::FILE*)> counted(const std::function<bool(std::FILE*)>& write,
                                        long long& bytes) {
  return [&write, &bytes](std::FILE* file) {
    if (!write(file)) return false;
    bytes = std::ftell(file);
    return bytes >= 0;
  };
}

// The line a wait for another run's lock on `name` tells.
std::string waiting_note(const std::string& name) {
  return "vindrel-conv: waiting for another run to finish with " + name;
}

}  // namespace

bool put_conv_output(const std::string& path, const std::function<bool(std::FILE*)>& write,
                     long long& bytes, std::string& error) {
  if (path == "-") {
    if (standard_output_was_closed()) {
      error = "standard output: write error: it is closed";
      return false;
    }
    set_binary_mode(stdout);
    if (!write(stdout) || std::fflush(stdout) != 0) {
      error = "standard output: write error: " + last_system_error();
      return false;
    }
    bytes = -1;  // a pipe has no size to ask for
    return true;
  }
  std::string target, reason;
  if (!resolve_output(path.c_str(), target, reason)) {
    error = path + ": " + reason;
    return false;
  }
  // A merge into the same font, or another conversion, goes first: the old
  // file is locked, as the merge locks its second font, until this output
  // has taken its place.
  Lock lock = NO_LOCK;
  bool given_up = false;
  std::FILE* old = open_locked_font(target.c_str(), lock, waiting_note(path), given_up);
  if (old != nullptr) close_file(old);  // the lock stays
  if (given_up) {
    error = path + ": " + LOCK_GIVEN_UP;
    return false;
  }
  bool ok = replace_with_new_file(target, "~vindrel-conv", target, counted(write, bytes), reason);
  release_lock(lock);
  if (!ok) error = path + ": " + reason;
  return ok;
}

bool put_conv_pair(const std::string& first, const std::function<bool(std::FILE*)>& write_first,
                   long long& first_bytes, const std::string& second,
                   const std::function<bool(std::FILE*)>& write_second, long long& second_bytes,
                   std::string& error) {
  NewFile files[2];
  const std::string* paths[2] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    std::string reason;
    if (!resolve_output(paths[i]->c_str(), files[i].target, reason)) {
      error = *paths[i] + ": " + reason;
      return false;
    }
    files[i].name = *paths[i];
    files[i].like = files[i].target;
  }
  // Two names of one file (a link from one to the other) make no pair.
  std::FILE* one = open_font(files[0].target.c_str());
  bool same = files[0].target == files[1].target ||
              (one != nullptr &&
               look_at_name(files[1].target.c_str(), one, nullptr) == NameKind::FONT);
  if (one != nullptr) close_file(one);
  if (same) {
    error = second + ": " + first + " names the same file; a pair needs two";
    return false;
  }
  files[0].write = counted(write_first, first_bytes);
  files[1].write = counted(write_second, second_bytes);
  // Each old file is locked, as put_conv_output() locks it, and then the
  // folders of the two (one lock where they share one), new names or old,
  // in the order of their names, until the pair has taken its places: two
  // pairs written at once into the same names, old or new, take turns, so
  // the names hold one run's pair. The merge takes its locks in the same
  // order, font then folder.
  Lock locks[4] = {NO_LOCK, NO_LOCK, NO_LOCK, NO_LOCK};
  bool given_up = false;
  std::string name = first;
  for (int i = 0; i < 2 && !given_up; ++i) {
    name = *paths[i];
    std::FILE* old = open_locked_font(files[i].target.c_str(), locks[i], waiting_note(name),
                                      given_up);
    if (old != nullptr) close_file(old);  // the lock stays
  }
  std::string folders[2] = {folder_of(files[0].target), folder_of(files[1].target)};
  int order[2] = {0, 1};
  if (folders[1] < folders[0]) std::swap(order[0], order[1]);
  for (int k = 0; k < 2 && !given_up; ++k) {
    int i = order[k];
    if (k == 1 && folders[1] == folders[0]) break;
    name = *paths[i];
    if (!lock_folder_of(files[i].target.c_str(), locks[2 + k],
                        waiting_note(first + " and " + second), given_up) &&
        !given_up) {
      error = name + ": cannot take the lock of its folder";
      for (Lock& lock : locks) release_lock(lock);
      return false;
    }
  }
  bool ok = !given_up && replace_pair_with_new_files(files[0], files[1], "~vindrel-conv", error);
  if (given_up) error = name + ": " + LOCK_GIVEN_UP;
  // The folders' locks first, the reverse of their taking.
  for (int i = 3; i >= 0; --i) release_lock(locks[i]);
  return ok;
}

bool put_text(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

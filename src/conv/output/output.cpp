// Writing the output, through the replace that the merge uses too.
#include "conv/output/output.h"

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
  std::FILE* old = open_locked_font(target.c_str(), lock);
  if (old != nullptr) close_file(old);  // the lock stays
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
  // Each old file is locked, as put_conv_output() locks it, until the pair
  // has taken its places.
  Lock locks[2] = {NO_LOCK, NO_LOCK};
  for (int i = 0; i < 2; ++i) {
    std::FILE* old = open_locked_font(files[i].target.c_str(), locks[i]);
    if (old != nullptr) close_file(old);  // the lock stays
  }
  bool ok = replace_pair_with_new_files(files[0], files[1], "~vindrel-conv", error);
  for (Lock& lock : locks) release_lock(lock);
  return ok;
}

bool put_text(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

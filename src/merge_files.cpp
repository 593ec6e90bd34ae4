// The second font, the work file and the replace of a merge, on the
// platform layer's locks, files and replace; the locks this run holds and
// the resolved name of the second font are kept here until the run ends.
#include "merge_files.h"

#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/replace.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/merge_files.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The file the second font's name gives (through its links), and the locks
// of this run, held until release_locks().
std::string target;
Lock font_lock = NO_LOCK;
Lock folder_lock = NO_LOCK;

// The line a run writes to standard error when it waits for another to be
// done with `path`.
std::string waiting_note(const char* path) {
  return std::string("vindrel: waiting for another run to finish with ") + path;
}

}  // namespace

std::FILE* open_second_font(const char* path, std::string& error) {
  std::string reason;
  if (!resolve_output(path, target, reason)) {
    error = "cannot open: " + reason;
    return nullptr;
  }
  bool given_up = false;
  std::FILE* file = open_locked_font(target.c_str(), font_lock, waiting_note(path), given_up,
                                     HEADER_STREAM_BUFFER_SIZE);
  if (file == nullptr)
    error = "cannot open: " + (given_up ? std::string(LOCK_GIVEN_UP) : last_system_error());
  return file;
}

std::FILE* open_work_file(const char* path, std::FILE* font1, std::FILE* font2,
                          std::string& error) {
  bool given_up = false;
  if (!lock_folder_of(path, folder_lock, waiting_note(path), given_up)) {
    error = given_up ? LOCK_GIVEN_UP : "cannot take the lock of its folder";
    return nullptr;
  }
  switch (look_at_name(path, font1, font2)) {
    case NameKind::NOTHING:
      break;
    case NameKind::LEFTOVER:
      if (!remove_leftover(path)) {
        error = "cannot remove the leftover of an earlier run: " + last_system_error();
        return nullptr;
      }
      break;
    case NameKind::FONT:
      error = "it is one of the fonts";
      return nullptr;
    case NameKind::OTHER:
      error = "a link, a folder, a special file or another user's file stands there";
      return nullptr;
  }
  std::FILE* file = create_new_file(path);
  if (file == nullptr) {
    error = "cannot create it: " + last_system_error();
    return nullptr;
  }
  buffer_stream(file);
  return file;
}

bool finish_work_file(std::FILE* work, std::FILE* font2, std::string& error) {
  if (!copy_owner_and_mode(font2, work)) {
    error = "cannot give it its permissions: " + last_system_error();
    return false;
  }
  if (!sync_file(work)) {
    error = "cannot sync: " + last_system_error();
    return false;
  }
  return true;
}

bool replace_second_font(const char* work, std::string& error) {
  return replace_font(work, target.c_str(), "~vindrel", error);
}

void release_locks() {
  release_lock(font_lock);
  release_lock(folder_lock);
}

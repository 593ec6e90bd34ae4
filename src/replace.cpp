// The replace of the second font: the locks, the work file, its durability,
// ownership and permissions, and the same-device rename or cross-device copy.
#include "replace.h"

#include <string>

#include "platform.h"

namespace {

[[maybe_unused]] const char HEADER_KEYWORD[] = "$Header: src/replace.cpp 1.1 $";
[[maybe_unused]] const char REVISION_KEYWORD[] = "$Revision: 1.1 $";

// The file the second font's name gives (through its links), and the locks
// of this run, held until release_locks().
std::string target;
Lock font_lock = NO_LOCK;
Lock folder_lock = NO_LOCK;

// Copies the file `from` into the new file `out`, with the owner and
// permissions of `from`, all of it on the disk before it is closed. Returns
// false on any failure.
bool copy_file(const char* from, std::FILE* out) {
  std::FILE* in = open_font(from);
  if (in == nullptr) {
    close_file(out);
    return false;
  }
  static char buffer[1 << 16];
  bool ok = true;
  std::size_t n;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
    ok = std::fwrite(buffer, 1, n, out) == n;
  ok = ok && !std::ferror(in) && copy_owner_and_mode(in, out) && sync_file(out);
  close_file(in);
  if (close_file(out) != 0) ok = false;
  return ok;
}

}  // namespace

std::FILE* create_file_beside(const std::string& to, const char* stem, std::string& path) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    path = folder_of(to);
    path += stem;
    path += '.';
    path += process_tag();
    if (attempt > 0) path += "-" + std::to_string(attempt);
    path += ".$t$";
    std::FILE* file = create_removed_on_signal(path.c_str());
    if (file != nullptr) return file;
  }
  return nullptr;
}

std::FILE* open_second_font(const char* path) {
  target = resolve_links(path);
  return open_locked_font(target.c_str(), font_lock);
}

std::FILE* open_work_file(const char* path, std::FILE* font1, std::FILE* font2) {
  folder_lock = lock_folder_of(path);
  switch (look_at_name(path, font1, font2)) {
    case NameKind::NOTHING:
      break;
    case NameKind::LEFTOVER:
      if (!remove_leftover(path)) return nullptr;
      break;
    case NameKind::FONT:
    case NameKind::OTHER:
      return nullptr;
  }
  std::FILE* file = create_new_file(path);
  if (file != nullptr) buffer_stream(file);
  return file;
}

FontError finish_work_file(std::FILE* work, std::FILE* font2) {
  return copy_owner_and_mode(font2, work) && sync_file(work) ? ERR_NONE : ERR_WRITE;
}

FontError replace_second_font(const char* work) {
  return replace_font(work, target.c_str());
}

FontError replace_font(const char* work, const char* to) {
  RenameResult renamed = rename_over(work, to);
  if (renamed == RenameResult::FAILED) return ERR_WRITE;
  if (renamed == RenameResult::CROSS_DEVICE) {
    std::string copy;
    std::FILE* out = create_file_beside(to, "~vindrel", copy);
    bool ok = out != nullptr && copy_file(work, out) &&
              rename_over(copy.c_str(), to) == RenameResult::DONE;
    if (!ok && out != nullptr) std::remove(copy.c_str());
    disarm_signal_removal();
    if (!ok) return ERR_WRITE;
    std::remove(work);
  }
  return sync_folder_of(to) ? ERR_NONE : ERR_WRITE;
}

void release_locks() {
  release_lock(font_lock);
  release_lock(folder_lock);
}

/*
 * Keeps images in one process-wide map under a module and an id; a mutex guards it, a null module
 * stands for the program's own, and an id never set loads as a null image.
 */
#include "platform/bitmap_resources.h"

#include <map>
#include <mutex>
#include <utility>

namespace platform {
namespace {

std::mutex g_mutex;
std::map<std::pair<ModuleHandle, int>, QImage> g_bitmaps;

ModuleHandle Resolve(ModuleHandle module) { return module ? module : &ProgramModule(); }

}  // namespace

void SetBitmapResource(ModuleHandle module, int id, const QImage& image) {
  std::lock_guard lock(g_mutex);
  g_bitmaps[{Resolve(module), id}] = image;
}

QImage LoadBitmapResource(ModuleHandle module, int id) {
  std::lock_guard lock(g_mutex);
  auto it = g_bitmaps.find({Resolve(module), id});
  return it == g_bitmaps.end() ? QImage() : it->second;
}

}  // namespace platform

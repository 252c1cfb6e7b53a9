#include "engine/render/rgb_image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/os/read_file.h"
#include "engine/os/write_file.h"

namespace engine {

namespace {

// An SDL stream that appends to a byte string: the PNG is made in memory and written by
// WriteWholeFile, whose every step is checked (SDL_image's own file writes are not).
SDL_RWops* OpenAppender(std::string& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  // The stream only borrows the string, which must stay alive and in place until the stream is
  // closed.
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* self) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
  };
  // Only the position that writing reached is known: the encoder writes straight through.
  rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
    const auto size =
        static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    // SDL asks for the current position by seeking 0 from it. As writes only append, the position
    // and the end are the same number.
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return size;
    return SDL_SetError("a PNG in memory is written straight through");
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    // SDL2 expects the number of objects written, not the number of bytes.
    return count;
  };
  rw->close = [](SDL_RWops* self) -> int {
    // Frees the stream alone; the string belongs to the caller.
    SDL_FreeRW(self);
    return 0;
  };
  return rw;
}

}  // namespace

Result<std::string> EncodePng(const RgbImage& image) {
  auto fail = [](std::string why) -> Result<std::string> { return Fail(std::move(why)); };
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() !=
          static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3)
    return fail("there is no picture to write");
  // SDL reads the pixels in place; it never writes through this pointer.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height, 24,
      image.width * 3, SDL_PIXELFORMAT_RGB24);
  if (!surface) return fail(std::string("cannot wrap the picture: ") + SDL_GetError());
  std::string png;
  SDL_RWops* out = OpenAppender(png);
  const int rc = out ? IMG_SavePNG_RW(surface, out, /*freedst=*/1) : -1;
  SDL_FreeSurface(surface);
  if (rc != 0) return fail(std::string("cannot encode the picture: ") + IMG_GetError());
  return png;
}

Result<void> SavePng(const RgbImage& image, const std::filesystem::path& file) {
  Result<std::string> png = EncodePng(image);
  if (!png) return png.failure();
  if (Result<void> written = WriteWholeFile(file, *png); !written)
    return Fail("cannot write '{}': {}", file.string(), written.error());
  return Ok();
}

Result<RgbImage> LoadPicture(const std::filesystem::path& file) {
  // Through the one regular-file reader: a FIFO or a device at the name is never waited on.
  FileRead read = ReadRegularFile(file, kMaxPictureBytes);
  if (read.status != FileRead::Status::Ok) return Fail(read.problem);
  SDL_RWops* in = SDL_RWFromConstMem(read.text.data(), static_cast<int>(read.text.size()));
  // PNG's reader alone: the pictures read are the game's own screenshots, and the readers of
  // every other format SDL_image has would be most of its code in the page's download.
  SDL_Surface* loaded = in ? IMG_LoadPNG_RW(in) : nullptr;
  if (in) SDL_RWclose(in);
  if (!loaded) return Fail("cannot read " + file.string() + ": " + IMG_GetError());
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (!rgb) return Fail(std::string("cannot convert the picture: ") + SDL_GetError());
  RgbImage image;
  image.width = rgb->w;
  image.height = rgb->h;
  const std::size_t row = static_cast<std::size_t>(rgb->w) * 3;
  image.pixels.resize(row * static_cast<std::size_t>(rgb->h));
  SDL_LockSurface(rgb);
  for (int y = 0; y < rgb->h; ++y)
    std::memcpy(image.pixels.data() + row * static_cast<std::size_t>(y),
                static_cast<const std::uint8_t*>(rgb->pixels) +
                    static_cast<std::size_t>(rgb->pitch) * static_cast<std::size_t>(y),
                row);
  SDL_UnlockSurface(rgb);
  SDL_FreeSurface(rgb);
  return image;
}

}  // namespace engine

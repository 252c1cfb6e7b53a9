/*
 * Encodes an RGBA picture into a PNG file through a temporary SDL surface laid over the image's
 * own pixels.
 */
#include "engine/render/rgba_image.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

Result<void> SavePng(const RgbaImage& image, const std::filesystem::path& file) {
  auto fail = [](std::string why) -> Result<void> { return Fail(std::move(why)); };
  // SDL gets only a pointer and a row length, so a buffer that does not hold width * height * 4
  // bytes has to be caught here.
  if (!image.valid()) return fail("there is no picture to write");
  // SDL reads the pixels in place; it never writes through this pointer.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height, 32,
      image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return fail(std::string("cannot wrap the picture: ") + SDL_GetError());
  const int rc = IMG_SavePNG(surface, file.c_str());
  // Frees the surface alone; the pixels still belong to `image`.
  SDL_FreeSurface(surface);
  if (rc != 0) return fail("cannot write " + file.string() + ": " + IMG_GetError());
  return Ok();
}

}  // namespace engine

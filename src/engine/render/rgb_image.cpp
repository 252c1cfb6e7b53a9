#include "engine/render/rgb_image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace engine {

bool SavePng(const RgbImage& image, const std::filesystem::path& file, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() !=
          static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3)
    return fail("there is no picture to write");
  // SDL reads the pixels in place; it never writes through this pointer.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height, 24,
      image.width * 3, SDL_PIXELFORMAT_RGB24);
  if (!surface) return fail(std::string("cannot wrap the picture: ") + SDL_GetError());
  const int rc = IMG_SavePNG(surface, file.c_str());
  SDL_FreeSurface(surface);
  if (rc != 0) return fail("cannot write " + file.string() + ": " + IMG_GetError());
  return true;
}

std::optional<RgbImage> LoadPicture(const std::filesystem::path& file, std::string* error) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) {
    if (error) *error = "cannot read " + file.string() + ": " + IMG_GetError();
    return std::nullopt;
  }
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (!rgb) {
    if (error) *error = std::string("cannot convert the picture: ") + SDL_GetError();
    return std::nullopt;
  }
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

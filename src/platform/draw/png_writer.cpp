/*
 * Saves RGBA buffers as 8-bit PNG files and loads them back through libpng. Write checks the
 * buffer size, sends the rows to a temporary file and renames that over the target, while Read
 * lets libpng's simplified interface convert the picture to RGBA.
 */
#include "platform/draw/png_writer.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace kestrin {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

}  // namespace

bool PngWriter::Write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                      std::string& error) {
  // The cast makes the whole product std::size_t: 40000 x 20000 x 4 is 3200000000, too much for a
  // 32-bit int.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    error = "no picture to write";
    return false;
  }
  // Written next to the target and renamed, so a failed write leaves no
  // half file under the requested name.
  const std::string temp = path + ".part";
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(temp.c_str(), "wb"));
  if (!file) {
    error = std::string("cannot create the file: ") + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    error = "out of memory";
    return false;
  }
  // Without an error handler of its own, libpng reports a failure by jumping back here, so this
  // must come before the first call that writes.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    file.reset();
    std::remove(temp.c_str());
    error = "the PNG could not be written";
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * width * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may fail to reach the disk only at this flush, so its result decides whether
  // the rename happens.
  const bool flushed = std::fflush(file.get()) == 0;
  file.reset();
  if (!flushed || std::rename(temp.c_str(), path.c_str()) != 0) {
    error = std::string("cannot write the file: ") + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool PngWriter::Read(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba,
                     std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = image.message;
    return false;
  }
  // The format must be set before PNG_IMAGE_SIZE, which depends on it: RGBA gives four bytes a
  // pixel, so 3 x 2 pixels need 24.
  image.format = PNG_FORMAT_RGBA;
  rgba.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

}  // namespace kestrin

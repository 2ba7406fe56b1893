#include "windows/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// Pictures larger than this are refused before any pixel memory is taken, so
// a header that claims a huge size cannot exhaust memory.
constexpr unsigned long MAX_PIXELS = 64UL * 1024 * 1024;

// libjpeg's error manager extended with the place to jump back to and the
// text of the failure. It holds no C++ objects, since longjmp skips destructors.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf return_point;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jump_back(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->return_point, 1);
}

// A picture with damaged or missing data is refused rather than shown with
// grey or garbled parts. libjpeg reports such damage only as a warning and
// goes on; other warnings (an unknown JFIF revision, stray bytes between
// markers) leave the pixels intact and are ignored. Trace messages are silent.
void on_message(j_common_ptr info, int level) {
    if (level >= 0) {
        return;
    }
    switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_TOO_MUCH_DATA: jump_back(info);
    default: ++info->err->num_warnings;
    }
}

// Decodes into picture; on failure leaves the reason in manager.message.
// Everything that must survive a longjmp lives outside this function's frame.
bool decode_into(std::string_view bytes, ErrorManager& manager, DecodedPicture& picture) {
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = jump_back;
    manager.base.emit_message = on_message;
    manager.message[0] = '\0';
    if (setjmp(manager.return_point) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (static_cast<unsigned long>(info.image_width) * info.image_height > MAX_PIXELS) {
        std::snprintf(manager.message, sizeof manager.message, "Picture too large: %u x %u pixels", info.image_width,
                      info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const std::size_t row_bytes = static_cast<std::size_t>(info.output_width) * 3;
    try {
        picture.rgb.resize(row_bytes * info.output_height);
    } catch (const std::bad_alloc&) {
        std::snprintf(manager.message, sizeof manager.message, "Not enough memory for the picture");
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.rgb.data() + row_bytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

std::optional<DecodedPicture> decode_jpeg(std::string_view bytes, std::string* error) {
    ErrorManager manager{};
    DecodedPicture picture;
    if (!decode_into(bytes, manager, picture)) {
        if (error != nullptr) {
            *error = manager.message;
        }
        return std::nullopt;
    }
    return picture;
}

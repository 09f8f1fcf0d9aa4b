#include "PngWriter.h"

#include "base/DataErrors.h"

#include <png.h>

#include <csetjmp>
#include <string_view>

using namespace varnoleth;

struct PngWriter::State {
    png_structp png = nullptr;
    png_infop info = nullptr;
    TextSink *sink = nullptr;
    std::exception_ptr error; // what the sink threw
};

namespace {

void WriteData(png_structp png, png_bytep data, png_size_t size)
{
    auto *state = static_cast<PngWriter::State *>(png_get_io_ptr(png));
    bool failed = false;
    try {
        state->sink->Write(std::string_view(reinterpret_cast<const char *>(data), size));
    } catch (...) {
        state->error = std::current_exception();
        failed = true;
    }
    // Left by a jump back into Guarded, outside the handler above.
    if (failed)
        png_error(png, "write failed");
}

void FlushData(png_structp) {}

[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void Warn(png_structp, png_const_charp) {}

// Runs a libpng call; an error inside it jumps back here and gives false. Only
// libpng's frames and the plain ones of WriteData lie between.
template <typename Call>
bool Guarded(png_structp png, Call call)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    call();
    return true;
}

} // namespace

PngWriter::PngWriter(TextSink &sink, int width, int height) : state_(new State)
{
    state_->sink = &sink;
    state_->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state_, Fail, Warn);
    if (state_->png != nullptr)
        state_->info = png_create_info_struct(state_->png);
    if (state_->png == nullptr || state_->info == nullptr) {
        png_destroy_write_struct(&state_->png, &state_->info);
        delete state_;
        throw WriteError("cannot start a PNG picture");
    }
    png_structp png = state_->png;
    png_infop info = state_->info;
    const bool started = Guarded(png, [&] {
        png_set_write_fn(png, state_, WriteData, FlushData);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // A heat map is bands of equal rows: the "up" filter makes them zeros,
        // and a light compression takes the runs of equal pixels. At 1,200
        // groups and 10 pixels a cell this writes about three times faster
        // than libpng's choice of filter per row, for a file a third larger.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_level(png, 3);
        png_write_info(png, info);
        // QImage::Format_RGB32 holds each pixel as 0xffRRGGBB in a 32-bit word.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
#else
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
#endif
    });
    if (!started) {
        const std::exception_ptr error = state_->error;
        png_destroy_write_struct(&state_->png, &state_->info);
        delete state_;
        if (error)
            std::rethrow_exception(error);
        throw WriteError("cannot start a PNG picture");
    }
}

PngWriter::~PngWriter()
{
    png_destroy_write_struct(&state_->png, &state_->info);
    delete state_;
}

void PngWriter::Check(bool ok)
{
    if (ok)
        return;
    if (state_->error)
        std::rethrow_exception(state_->error);
    throw WriteError("the PNG picture could not be made");
}

void PngWriter::WriteRows(const QImage &band, int rows)
{
    png_structp png = state_->png;
    for (int y = 0; y < rows; ++y) {
        const uchar *line = band.constScanLine(y);
        Check(Guarded(png, [&] { png_write_row(png, const_cast<png_bytep>(line)); }));
    }
}

void PngWriter::Finish()
{
    png_structp png = state_->png;
    png_infop info = state_->info;
    Check(Guarded(png, [&] { png_write_end(png, info); }));
}

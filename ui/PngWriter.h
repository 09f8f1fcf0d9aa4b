#pragma once
// A PNG file written band by band: a picture of hundreds of millions of pixels
// (a large matrix at a readable size) needs memory for one band only, and the
// caller can tell progress and stop between bands.

#include "files/SafeWrite.h"

#include <QImage>

#include <exception>

class PngWriter {
public:
    // Starts an RGB picture of width x height pixels, going to sink as it is
    // compressed. Throws WriteError when libpng cannot start.
    PngWriter(varnoleth::TextSink &sink, int width, int height);
    ~PngWriter();
    PngWriter(const PngWriter &) = delete;
    PngWriter &operator=(const PngWriter &) = delete;

    // Appends the first rows lines of band (QImage::Format_RGB32, width pixels
    // wide) below those written before. An error of the sink is rethrown as
    // it was; one of libpng becomes WriteError.
    void WriteRows(const QImage &band, int rows);
    // Ends the file once all its rows are written.
    void Finish();

    struct State; // libpng's structures and what the sink threw

private:
    State *state_;
    void Check(bool ok);
};

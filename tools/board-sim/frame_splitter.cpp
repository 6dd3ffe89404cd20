/*
 * Cuts the bytes into frames at each carriage return, keeping a partial frame in pending_ between
 * calls.
 */
#include "frame_splitter.h"

#include <utility>

namespace kt540::boardsim {

std::vector<Frame> FrameSplitter::feed(std::string_view bytes)
{
    std::vector<Frame> frames;
    for (const char c : bytes) {
        if (c == '\r') {
            frames.push_back(std::exchange(pending_, Frame{}));
            continue;
        }
        // A line feed is dropped only at the start of a frame, so CR LF adds nothing; elsewhere it
        // is kept.
        if (c == '\n' && pending_.length == 0)
            continue;
        // Past kMaxFrameLength the bytes are dropped but still counted, so length keeps the
        // frame's real size.
        if (pending_.bytes.size() < kMaxFrameLength)
            pending_.bytes += c;
        ++pending_.length;
    }
    return frames;
}

} // namespace kt540::boardsim

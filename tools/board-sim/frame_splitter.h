#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kt540::boardsim {

// One frame as the board received it: the bytes before its carriage return.
struct Frame {
    std::string bytes;      // at most FrameSplitter::kMaxFrameLength bytes
    std::size_t length = 0; // every byte of the frame, also those not kept
    bool overlong() const { return length > bytes.size(); }
};

// Cuts the received byte stream into frames ended by CR (0x0D).
// A LF right where a frame would begin is dropped, since terminals send CR LF.
// A frame longer than kMaxFrameLength keeps only its first bytes, so a flood without CR
// cannot grow the buffer; it still ends at the next CR, as one frame.
class FrameSplitter {
public:
    static constexpr std::size_t kMaxFrameLength = 64;

    std::vector<Frame> feed(std::string_view bytes);

private:
    Frame pending_;
};

} // namespace kt540::boardsim

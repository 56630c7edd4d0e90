#include "platform/line_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>

namespace platform {

namespace {

// The system's reason of the last failed call, or a plain one when it left none.
std::string SystemReason(int error) {
    return error != 0 ? std::string(std::strerror(error)) : std::string("the read failed");
}

} // namespace

LineReader::LineReader(std::istream& in, std::size_t limit, LongLines longLines)
    : in_(in), limit_(limit), longLines_(longLines) {}

void LineReader::Fail(std::string reason) {
    failed_ = true;
    done_ = true;
    error_ = std::move(reason);
    in_.setstate(std::ios::badbit);
}

bool LineReader::Read(std::string& line) {
    line.clear();
    cut_ = false;
    if (done_)
        return false;
    std::streambuf* buffer = in_.rdbuf();
    // The stream tied to the input is flushed before it may wait for the line, as a
    // stream's own reads do.
    if (in_.tie() != nullptr)
        in_.tie()->flush();
    if (buffer == nullptr || !in_.good()) {
        done_ = true;
        return false;
    }
    ++lineNumber_;
    using Traits = std::char_traits<char>;
    bool any = false;
    bool tooLong = false;
    std::size_t length = 0; // the characters of the line read so far
    errno = 0;
    try {
        for (;;) {
            const Traits::int_type c = buffer->sbumpc();
            if (Traits::eq_int_type(c, Traits::eof()))
                break;
            any = true;
            if (c == '\n')
                break;
            if (length < limit_) {
                line.push_back(Traits::to_char_type(c));
                ++length;
                continue;
            }
            ++length;
            // A skipped rest is read only as far as any file goes, so that an endless
            // source (a device) ends too.
            if (length > SKIP_LIMIT) {
                cut_ = true;
                tooLong = true;
                break;
            }
            // Blanks and a CR after the limit that only end the line are no part of it.
            if (c == ' ' || c == '\t' || c == '\r')
                continue;
            cut_ = true;
            // A refused line is not read on.
            if (longLines_ == LongLines::Refuse) {
                tooLong = true;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        Fail("out of memory");
        return false;
    } catch (const std::exception&) {
        // A stream buffer reports a failed read by an exception, with errno set.
        Fail(SystemReason(errno));
        return false;
    }
    // The standard input's buffer ends at a failed read as at the end: its stream tells.
    if (buffer == std::cin.rdbuf() && std::ferror(stdin)) {
        Fail(SystemReason(errno));
        return false;
    }
    if (!any) {
        --lineNumber_;
        done_ = true;
        in_.setstate(std::ios::eofbit);
        return false;
    }
    if (tooLong) {
        Fail("the line is longer than " +
             std::to_string(length > SKIP_LIMIT ? SKIP_LIMIT : limit_) + " characters");
        return false;
    }
    if (cut_)
        return true;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

std::string LineReader::FailureText(const std::string& fileName) const {
    return "Cannot read line " + std::to_string(lineNumber_) + " of " + fileName + ": " + error_;
}

} // namespace platform

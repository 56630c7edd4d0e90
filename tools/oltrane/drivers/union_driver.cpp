// Trial run of the self-union: curves from standard input, their union to standard output.
#include "platform/descriptor_write.h"
#include "platform/standard_streams.h"
#include "tools/common/answer_input.h"
#include "tools/oltrane/console.h"
#include "tools/oltrane/converter_stop.h"
#include "tools/oltrane/self_union.h"
#include "tools/oltrane/union_run.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Writes the text on standard output; the system error code of a failed write, or 0.
int WriteOut(const std::string& text) {
    std::cout.flush();
    return platform::WriteAll(STDOUT_FILENO, text);
}

int UnionRun() {
    // The curves are the product: with standard output closed they would go nowhere.
    if (platform::WasClosedAtStart(STDOUT_FILENO)) {
        std::cerr << " Error: cannot write the curves: "
                  << platform::ClosedAtStartReason(STDOUT_FILENO) << '\n';
        return 1;
    }
    NOTE_ANSWER_INPUT();
    oltrane::CurveSet curves = oltrane::READ_UNION_CURVES(CONSOLE_ANSWERS());
    if (curves.N == 0) {
        SAY("Sorry, the input holds no curve: there is nothing to unite");
        STOP_MEM(1);
    }
    oltrane::SELF_UNION(curves);
    std::ostringstream text;
    oltrane::WRITE_UNION_CURVES(text, curves);
    if (const int error = WriteOut(text.str())) {
        std::cerr << " Error: cannot write the curves to standard output: " << std::strerror(error)
                  << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main() {
    return RUN_CONVERTER_PROGRAM(UnionRun);
}

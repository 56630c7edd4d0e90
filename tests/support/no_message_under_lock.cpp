// Linked into every test program of the window's side: a message shown while this process
// holds a folder's lock fails the test that showed it.
#include "platform/message_box.h"

#include <gtest/gtest.h>

namespace {

const bool installed = [] {
    platform::SetMessageUnderLockHandler([](const platform::MessageRequest& request) {
        ADD_FAILURE() << "A message was shown while a folder's lock was held: " << request.text;
    });
    return true;
}();

} // namespace

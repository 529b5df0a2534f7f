#include "tests/GameLib/talk/base/StreamsTestSupport.h"

#include "GameLib/talk/base/thread.h"

namespace talk_base {
namespace testing_streams {

void DeliverPendingMessages() {
  Thread* thread = ThreadManager::CurrentThread();
  Message msg;
  while (thread->Get(&msg, 0)) thread->Dispatch(&msg);
}

}  // namespace testing_streams
}  // namespace talk_base

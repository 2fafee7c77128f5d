#include "tests/framework/framework_fixture.h"

namespace tbtest {

TB_REGISTER(Listener)
TB_REGISTER(Clicker)

}  // namespace tbtest

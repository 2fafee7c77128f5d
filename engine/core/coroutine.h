#pragma once
// One place that picks the coroutine header: the standard one where it exists, the
// experimental one of older standard libraries (libc++ 14) otherwise.
#if __has_include(<coroutine>)
#include <coroutine>
namespace eng::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace eng::co
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace eng::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace eng::co
#else
#error "no coroutine support"
#endif

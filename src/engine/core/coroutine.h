#pragma once

// The coroutine library's names in std. A standard library that still keeps them in
// std::experimental (libc++ before 14, the web build's) gets them lifted into std, where the
// compiler and the routines look for them.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

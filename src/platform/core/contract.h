#pragma once
// KESTRIN_ASSERT(condition, message): a rule of the engine's that its caller
// broke, a programmer error (content faults are reported at load, runtime
// failures are log lines). When the condition is false it prints the rule,
// the condition and where it was checked to stderr and aborts.
//
// On in every build unless the build turns it off (cmake -DKESTRIN_ASSERTS=OFF
// defines KESTRIN_NO_ASSERTS; the condition is then not evaluated): the
// tests, the sanitizer, clang and thread builds, the shipped package and the
// browser build all keep it. Each check is a flag or pointer test on a path
// that has just read that value, and what it stops would otherwise be a
// crash without a reason, or memory read after it was freed.
namespace kestrin {

[[noreturn]] void ContractBroken(const char* condition, const char* message, const char* file, int line);

}  // namespace kestrin

#if defined(KESTRIN_NO_ASSERTS)
#define KESTRIN_ASSERT(condition, message) ((void)sizeof((condition) ? 1 : 0))
#else
#define KESTRIN_ASSERT(condition, message) \
  ((condition) ? (void)0 : ::kestrin::ContractBroken(#condition, message, __FILE__, __LINE__))
#endif

/// \file
/// ARGVANE_API marks the classes and functions that argvane exports.
/// A shared build compiles with hidden visibility, so everything without the
/// mark stays private to the library; a static build needs no marks at all.
/// Macros only: nothing to define.

/// \def ARGVANE_API
/// Marks a class or function that argvane exports: dllexport or dllimport on
/// Windows, default visibility with gcc and clang, empty otherwise.
#pragma once

#if defined(_WIN32)
#if defined(ARGVANE_BUILDING_SHARED)
#define ARGVANE_API __declspec(dllexport)
#elif defined(ARGVANE_USING_SHARED)
#define ARGVANE_API __declspec(dllimport)
#else
#define ARGVANE_API
#endif
#elif defined(__GNUC__) || defined(__clang__)
#define ARGVANE_API __attribute__((visibility("default")))
#else
#define ARGVANE_API
#endif

/// \file
/// The small shared vocabulary of argvane: the value holder `any`, shared
/// ownership and one-argument callables. Aliases only, nothing to define; it
/// also offers lexical_cast (lexical_cast.hpp), which it includes.
#pragma once

#include <any>
#include <functional>
#include <memory>

#include "zorvat/argvane/lexical_cast.hpp"

namespace zorvat::argvane {

/// The holder of a stored value of any type.
using any = std::any;

/// Shared ownership, of semantics and option descriptions.
template <class T>
using shared_ptr = std::shared_ptr<T>;

/// A nullable callable taking one argument; calling an empty one throws
/// std::bad_function_call.
template <class Result, class Argument>
using function1 = std::function<Result(Argument)>;

}  // namespace zorvat::argvane

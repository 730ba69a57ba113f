#pragma once

#include <functional>

class QThreadPool;

/// Work that one thread hands another through Qt: a posted call or a task of a thread pool. Qt orders the hand-over
/// through locks of its own, which the thread sanitizer does not see, as Qt is not built with it; so each read of the
/// work on the thread that takes it would look like a race with its making. These tell the sanitizer of the hand-over,
/// and do nothing in other builds. Our own reads and writes on both sides are still checked, against each other.
namespace Velmo::QtHandOver {

/// On the thread that hands the work to Qt, once the work is made and before Qt is given it.
void Give();
/// On the thread that Qt hands the work to, before the work is read.
void Take();

/// Starts the work on the pool, told to the sanitizer.
void Start(QThreadPool& pool, std::function<void()> work);

} // namespace Velmo::QtHandOver

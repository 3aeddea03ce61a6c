#pragma once

#include "core/Work.h"

#include <functional>

class QWidget;

namespace kzm {

class FunctionWindow;

// What long work needs of the main window: everything the user could start held off while the
// work runs, and "Przerwij" offered when the work can stop.
class WorkSurface {
public:
    virtual ~WorkSurface() = default;
    // The work begins; `stop` is what "Przerwij" does, shown only when `stoppable`.
    virtual void beginWork(bool stoppable, std::function<void()> stop) = 0;
    virtual void endWork() = 0;
    // The one control that input may reach while the work runs; null when there is none.
    virtual QWidget* stopControl() const = 0;
};

// Runs long work of a window on the user interface's thread, to its end. While it runs, the
// whole host is disabled (the main window through its work surface, otherwise the window's own
// top window), the window refuses to close, and the user interface repaints without accepting
// input: clicks, keys and the window system's close are swallowed, except on "Przerwij", which
// is offered when the work is `stoppable`. The steps go to the main window's information label
// and the fraction done to its gauge, at most ten times a second, under the busy cursor. Gives
// whether the user asked to stop.
bool RunWork(FunctionWindow& window, const std::function<void(WorkProgress&)>& work,
             bool stoppable = false);

} // namespace kzm

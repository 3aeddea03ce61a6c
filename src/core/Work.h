#pragma once

#include <QString>

namespace kzm {

// What long work tells the one who runs it, and what it learns back: the step it is at, how
// far it got, and whether it is to stop. Work asks `stopRequested` only between steps after
// which stopping leaves nothing half done; work that cannot stop never asks. The one who runs
// it decides what the user sees and when: the window's runner shows the steps on the main
// window's information label and gauge, a command prints them, a test records them.
class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    // A named step begins.
    virtual void step(const QString& name);
    // `done` of `total` is done.
    virtual void progress(int done, int total);
    // Whether the user asked to stop.
    virtual bool stopRequested();
    // Waits about `milliseconds` (for another workstation, say); false when the user asked to
    // stop meanwhile.
    virtual bool pause(int milliseconds);
};

// Work nobody watches: it never stops, and its pauses sleep.
WorkProgress& NoProgress();

} // namespace kzm

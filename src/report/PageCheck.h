#pragma once

#include "report/PageModel.h"

#include <QFont>
#include <QStringList>

namespace kzm::report {

// The width of a text in a font on paper, in tenths of a millimetre.
Tenths TextWidth(const QString& text, const QFont& font);

// What is wrong with the laid-out pages as a reader would see it: texts wider than their box,
// texts that run past the paper, and texts that overlap other texts of the page. Each fault is
// one line naming the page and the texts; none when the pages are sound.
QStringList LayoutFaults(const PageModel& model);

} // namespace kzm::report

#pragma once

#include "report/DataSource.h"
#include "report/PageModel.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace kzm::printouts {

// The registration viewer's printout (TQRPRV): the readings of the viewer's rows with the
// designation of the installation at the right and the choices as description lines; a
// "Razem" line with their number.
report::PageModel ReadingsPrintout(report::DataSource& rows, const QString& designation,
                                   const QStringList& description,
                                   const std::function<QDateTime()>& clock = {});

} // namespace kzm::printouts

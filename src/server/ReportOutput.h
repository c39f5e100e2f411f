// What `vorlix-server report` shows: the figures as text, and the level funnel and daily players as an
// SVG chart.
#pragma once
#include <string>

#include "server/storage/Storage.h"

namespace server {

std::string ReportText(const ReportData& report);
std::string ReportChartSvg(const ReportData& report);

} // namespace server

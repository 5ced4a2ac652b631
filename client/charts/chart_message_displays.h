#pragma once

#include "desktop/ui/resource_messaging_display.h"

// The two boxes a chart host shows in the chart's place while there is no
// chart: before the first Update Chart, and after one that found nothing.
// Each is a heading and a line with the Update Chart picture before it.

class CChartFilterNotAppliedDisplay : public CResourceMessagingDisplay {
public:
    CChartFilterNotAppliedDisplay();
};

class CChartNoResultsDisplay : public CResourceMessagingDisplay {
public:
    CChartNoResultsDisplay();
};

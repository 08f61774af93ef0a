#pragma once

#include <QIcon>

namespace talqo::reports {

// The preview's button pictures, drawn in code: an open door with an arrow (leave), a printer,
// and bars with triangles for paging. Each icon has its normal and its greyed (disabled) picture.
class PreviewGlyphs
{
public:
    static QIcon exit();
    static QIcon printer();
    static QIcon firstPage();
    static QIcon priorPage();
    static QIcon nextPage();
    static QIcon lastPage();
};

} // namespace talqo::reports

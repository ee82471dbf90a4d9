// The studio's settings kept between runs in the program's settings store: in the project file's
// words (studio_project.h), so that a new setting needs nothing here; the keys earlier versions
// kept one a setting still read where there is nothing newer.
#pragma once

#include "studio_settings.h"

class QSettings;

namespace voxtrope::studio {

// Read from and written into `store`'s current group. The section is no part of them: it is each
// recording's own.
StudioSettings StoredSettings(const QSettings& store);
void StoreSettings(QSettings& store, const StudioSettings& settings);

}  // namespace voxtrope::studio

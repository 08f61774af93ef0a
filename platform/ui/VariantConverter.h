#pragma once

#include "Variant.h"

#include <QVariant>

namespace talqo::ui {

// Moves values between the data layer's Variant and Qt's QVariant, for item models and for the
// statement editing's parameter maps.
class VariantConverter
{
public:
    // Null becomes an invalid QVariant; numbers double (integers of 32 bits and less int,
    // 64-bit qlonglong, Booleans bool); dates a local QDateTime; text QString.
    static QVariant toQt(const data::Variant &value);
    // The inverse: an invalid or null QVariant is Null; QDate binds the date at midnight.
    // Types without a counterpart (lists, maps, byte arrays) become their text.
    static data::Variant fromQt(const QVariant &value);
};

} // namespace talqo::ui

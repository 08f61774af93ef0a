/*
 * Keeps the message twice, so that what() returns a lasting pointer.
 */
#include "DataError.h"

namespace talqo::data {

DataError::DataError(const QString &message) : m_message(message), m_what(message.toStdString()) { }

} // namespace talqo::data

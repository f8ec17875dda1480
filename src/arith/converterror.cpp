/*
 * Stores the message as UTF-8, the encoding message() decodes again.
 */
#include "converterror.h"

namespace tessaly {

ConvertError::ConvertError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

} // namespace tessaly

// The text rules that the settings, the session and the helpers share.
#pragma once

#include <QString>

// Pascal-style Trim: removes blanks and control characters at both ends.
QString TrimBlanks(const QString &s);
// Appends "/" when missing (an empty text stays empty).
QString IncludeTrailingPathDelimiter(const QString &path);

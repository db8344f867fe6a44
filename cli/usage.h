#pragma once

#include <QString>

// The text of `tavelle --help`.
QString usageText();

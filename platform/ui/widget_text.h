#pragma once

// The text of a widget by its Qt type, for windows that show no text of their own.

#include <string>

class QWidget;

namespace platform {

std::string WidgetText(const QWidget* widget);
void SetWidgetText(QWidget* widget, const std::string& text);

}  // namespace platform

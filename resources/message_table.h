#pragma once
// The numbered message texts shown through ShowMsg; one table for the editor and the component.

#include <QString>
#include <optional>

namespace resources {

// The text of message id, or nothing when the table has no such id.
std::optional<QString> messageText(int id);

// Title of every message box that is given none.
QString applicationTitle();

}  // namespace resources

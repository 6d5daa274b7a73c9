#pragma once
// The per-user registry: one INI hive of keys ("CLSID/{...}/InprocServer32") and named values.
// The hive lies in the user's configuration folder; MORVEL_REGISTRY names another file (tests).

#include <QString>
#include <optional>

namespace registry {

// The hive file in use; empty when the user's configuration folder is not known, and then
// nothing is read or written.
QString hivePath();

// The value of name under key; an empty name is the key's default value. nullopt when the key
// or the value is missing.
std::optional<QString> readValue(const QString& key, const QString& name = QString());

// Sets the value, creating the key. False when the hive cannot be written.
bool writeValue(const QString& key, const QString& name, const QString& value);

// Removes the key with its values and subkeys. False when the hive cannot be written; a
// missing key is no failure.
bool deleteKey(const QString& key);

}  // namespace registry

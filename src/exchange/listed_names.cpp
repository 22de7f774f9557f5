/*
 * Checks names taken from the exchange files, first as text for a plain DOS name, then, for a
 * waiting file, by where the path resolves.
 */
#include "exchange/listed_names.h"

#include "exchange/exchange_names.h"
#include "host/dos_name.h"
#include "text/fields.h"

namespace kesl::exchange {

std::string CodeOfListName(std::string_view listName) {
  if (!host::IsPlainDosName(listName)) return "";
  // A name without a dot is taken whole as its own code.
  const std::string_view code = listName.substr(0, listName.find('.'));
  return host::IsPlainDosName(code) ? std::string(code) : "";
}

bool IsWaitingFile(host::FileSystem& files, std::string_view workDir, std::string_view code, std::string_view path) {
  const std::string trimmed = text::TrimBoth(path);
  const size_t slash = trimmed.find_last_of("\\/");
  if (!host::IsPlainDosName(code) || !host::IsPlainDosName(trimmed.substr(slash == std::string::npos ? 0 : slash + 1)))
    return false;
  // Both sides are resolved before they are compared, as the text check covers only the last
  // component.
  const host::ResolvedPath file = files.Resolve(trimmed);
  const host::ResolvedPath directory = files.Resolve(host::JoinPlainName(workDir, WaitingDirName(code)));
  return file.error == 0 && directory.error == 0 && !file.hostPath.empty() &&
         host::LiesDirectlyIn(file.hostPath, directory.hostPath);
}

}  // namespace kesl::exchange

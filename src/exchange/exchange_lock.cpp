/*
 * Takes the lock during initialization; file_ must stay declared before error_, whose initializer
 * fills it.
 */
#include "exchange/exchange_lock.h"

namespace kesl::exchange {

ExchangeLock::ExchangeLock(host::FileSystem& files, std::string_view sharedFile)
    : error_(files.LockShared(sharedFile, &file_)) {}

}  // namespace kesl::exchange

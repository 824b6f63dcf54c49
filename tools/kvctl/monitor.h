#pragma once

#include "comm/kv_connection.h"
#include "comm/kv_link.h"
#include "kvctl.h"
#include "setup/settings_store.h"

// kvctl monitor on the session of a connection command: the setup to decode by (a file, or
// the interface's own, read first), then the host port held and one line printed per reading.
int MonitorReadings(CSettings_Store& store, CKv_Link& link, CKv_Connection& connection,
                    const MonitorOptions& options);

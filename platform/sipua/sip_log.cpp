/*
 * Defines the tavu.sip logging category, shown from info messages up.
 */
#include "platform/sipua/sip_log.h"

namespace tavu::sipua {
Q_LOGGING_CATEGORY(lcSip, "tavu.sip", QtInfoMsg)
}

/*
 * Defines the shared PLAYER_DATA, which holds JSON null until a reply is assigned.
 */
#include "data/login_reply.h"

LoginReply PLAYER_DATA;

#pragma once
// The program's logging: one kit and its session "Main".
//
//   SiEnable(true);                              // at start-up, by the program
//   SiMain().EnterMethod("Transfer ", table);
//   SiMain().LogSql("Insert statement", sql);
//   SiMain().LeaveMethod("Leave Transfer");
//
// The kit is created disabled on first use, with the program file's name as
// its application name and its target taken from the environment
// (QM_LOG_FILE, QM_LOG_CONNECTIONS, otherwise the viewer at 127.0.0.1:4228).

#include "log/LogKit.h"
#include "log/LogSession.h"

// The program's kit.
qmlog::TLogKit& SiKit();
// The session "Main" of the program's kit.
qmlog::TLogSession& SiMain();
// Switches the program's logging on or off.
void SiEnable(bool enabled);

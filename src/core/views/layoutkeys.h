#pragma once
// The window-layout values of data\qxc\sz.ini under the names the views use. Their
// formats are the settings file's and live with it, in core/shell/settingvalues.h.

#include "core/shell/settingvalues.h"

namespace qxc::views {

using shell::BallCaptions;
using shell::ballCaptionsText;
using shell::defaultBallCaptions;
using shell::formIndex;
using shell::kBallCount;
using shell::omissionWindowText;
using shell::parseBallCaptions;
using shell::parseFlag;
using shell::parsePlace;
using shell::parseShownBalls;
using shell::parseWindowPlace;
using shell::Place;
using shell::placeText;
using shell::randomTicketCountText;
using shell::shownBallsText;
using shell::WindowPlace;
using shell::windowPlaceText;
using shell::WindowShow;

} // namespace qxc::views

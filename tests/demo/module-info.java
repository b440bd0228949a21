/** The pretend controller's road as a game module sees it. */
module net.quillmarsh.tidewell.demo {
    requires net.quillmarsh.tidewell.gamepad;
}

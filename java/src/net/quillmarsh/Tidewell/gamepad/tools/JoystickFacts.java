package net.quillmarsh.Tidewell.gamepad.tools;

import net.quillmarsh.Tidewell.gamepad.joystick.Joystick;

/** What a joystick says of itself, in words, for the tools. */
final class JoystickFacts {
    private JoystickFacts() {
    }

    /** Such as: instance 7: "Pretend wheel", wheel, 1209:0002, 3 axes, 12 buttons, 1 hats, 0 balls, not mapped. */
    static String line(Joystick joystick) {
        return String.format("instance %s: \"%s\", %s, %04x:%04x, %d axes, %d buttons, %d hats, %d balls, %s",
                Integer.toUnsignedString(joystick.id()), joystick.name(), joystick.typeName(), joystick.vendorId(),
                joystick.productId(), joystick.axisCount(), joystick.buttonCount(), joystick.hatCount(),
                joystick.ballCount(), joystick.isGamepad() ? "mapped as a gamepad" : "not mapped as a gamepad");
    }
}

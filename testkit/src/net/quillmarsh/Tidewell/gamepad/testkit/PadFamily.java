package net.quillmarsh.Tidewell.gamepad.testkit;

import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;

/**
 * The families a pretend pad can be: SDL tells a pad's family from its USB vendor and product
 * IDs, so a pretend pad plugged with a family's IDs reports that family's type and face labels.
 */
public enum PadFamily {
    /** An Xbox 360 pad (A, B, X, Y). */
    XBOX_360(0x045e, 0x028e, DesktopGamepads.TYPE_XBOX360),
    /** An Xbox One pad. */
    XBOX_ONE(0x045e, 0x02ea, DesktopGamepads.TYPE_XBOXONE),
    /** A PlayStation 3 pad (cross, circle, square, triangle). */
    PS3(0x054c, 0x0268, DesktopGamepads.TYPE_PS3),
    /** A PlayStation 4 pad. */
    PS4(0x054c, 0x05c4, DesktopGamepads.TYPE_PS4),
    /** A PlayStation 5 pad. */
    PS5(0x054c, 0x0ce6, DesktopGamepads.TYPE_PS5),
    /** A Nintendo Switch Pro pad (B, A, Y, X, where an Xbox pad has A, B, X, Y). */
    SWITCH_PRO(0x057e, 0x2009, DesktopGamepads.TYPE_NINTENDO_SWITCH_PRO),
    /** A pad SDL knows no family of: a standard layout. */
    STANDARD(0x1209, 0x0001, DesktopGamepads.TYPE_STANDARD);

    private final int vendorId;
    private final int productId;
    private final int type;

    PadFamily(int vendorId, int productId, int type) {
        this.vendorId = vendorId;
        this.productId = productId;
        this.type = type;
    }

    /**
     * The USB vendor ID a pretend pad of this family reports.
     *
     * @return the vendor ID
     */
    public int vendorId() {
        return vendorId;
    }

    /**
     * The USB product ID a pretend pad of this family reports.
     *
     * @return the product ID
     */
    public int productId() {
        return productId;
    }

    /**
     * The {@code DesktopGamepads.TYPE_*} SDL reports for it.
     *
     * @return the type
     */
    public int type() {
        return type;
    }
}

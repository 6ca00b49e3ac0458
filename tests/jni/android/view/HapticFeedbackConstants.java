// Stand-in for the phone's class, under the name and with the value the haptics path reads.
package android.view;

public final class HapticFeedbackConstants {
    public static final int VIRTUAL_KEY = 1;
}

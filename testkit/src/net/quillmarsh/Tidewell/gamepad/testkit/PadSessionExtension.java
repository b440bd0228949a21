package net.quillmarsh.Tidewell.gamepad.testkit;

import org.junit.jupiter.api.extension.AfterEachCallback;
import org.junit.jupiter.api.extension.BeforeEachCallback;
import org.junit.jupiter.api.extension.ExtensionContext;
import org.junit.jupiter.api.extension.ParameterContext;
import org.junit.jupiter.api.extension.ParameterResolver;

/**
 * The JUnit 5 extension behind {@link GamepadTest}: opens a {@link PadSession} before each test,
 * hands it to a parameter of that type, and closes it after the test, failing the test when it
 * left pretend pads plugged in or rumbling.
 */
public final class PadSessionExtension implements BeforeEachCallback, AfterEachCallback, ParameterResolver {
    private static final ExtensionContext.Namespace NAMESPACE = ExtensionContext.Namespace.create(PadSessionExtension.class);

    /** Made by JUnit. */
    public PadSessionExtension() {
    }

    @Override
    public void beforeEach(ExtensionContext context) {
        context.getStore(NAMESPACE).put(PadSession.class, PadSession.open());
    }

    @Override
    public void afterEach(ExtensionContext context) {
        PadSession session = context.getStore(NAMESPACE).remove(PadSession.class, PadSession.class);
        if (session != null) {
            session.close();
        }
    }

    @Override
    public boolean supportsParameter(ParameterContext parameter, ExtensionContext context) {
        return parameter.getParameter().getType() == PadSession.class;
    }

    @Override
    public Object resolveParameter(ParameterContext parameter, ExtensionContext context) {
        PadSession session = context.getStore(NAMESPACE).get(PadSession.class, PadSession.class);
        if (session == null) {
            throw new IllegalStateException("a PadSession is given to test methods only, not to constructors or"
                    + " @BeforeAll methods");
        }
        return session;
    }
}
